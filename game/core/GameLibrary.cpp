// The game library's anchor; every area of the game adds its own sources beside it.
namespace Runtime { int GameLibraryVersion() { return 1; } }
