#pragma once
// Starting over: every saved collection emptied through its own layer (and so through the
// persistence manager), then the run begins again as a first run, without leaving the game.
namespace Runtime {

class ProgressReset {
public:
    // Empties and writes every saved collection; the player's music, sound and vibration
    // switches are written back, being settings rather than progress. The common player data
    // goes last: until it is written the save still reads as an existing player, so a kill
    // part-way leaves a save that the next reset finishes.
    static void ClearSavedProgress();
    // Destroys every window (open or not), the level and the player with its gang, clears the
    // cash case and the save (ClearSavedProgress), and opens the loading window again, which
    // prepares a first run and builds the home screen anew: the same game as a first start.
    static void RestartAsFirstRun();
};

}  // namespace Runtime
