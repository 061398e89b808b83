#pragma once
// Whether the crew would win its next fight, judged from the fight formula. Each side has its
// hit points and the damage it deals per second (each fighter's blow from the formula over the
// length of its attack clip, which lands one blow per loop). With every fighter striking, the
// crew needs rivals' points / crew's damage rate seconds to beat the rivals, and the rivals
// need crew's points / rivals' damage rate to beat the crew: the crew wins when its points times
// its damage rate is the larger product. A side that wins at the start only gains as the other
// side's fighters fall, so the judgement seldom turns during a fight.
namespace Runtime {

class AreaController;
class BoidManager;
class LevelController;

struct FightSide {
    double hitPoints = 0;
    double damagePerSecond = 0;
    double Strength() const { return hitPoints * damagePerSecond; }
};

namespace FightOdds {

// The standing members of the flock, striking rivals of kind `enemyId` (the blow of a member
// does not depend on the rival, the formula only needs a row).
FightSide Crew(const BoidManager* flock, int enemyId);
// The area's rivals still standing.
FightSide Rivals(const AreaController* area);
// The first area with a rival standing, in the level's guidance order; none once it is clear.
AreaController* NextFight(const LevelController* level);
// A kind of rival in the area (the first standing one's), or 0.
int RivalKind(const AreaController* area);
// The crew would lose: rivals still stand and their product is at least the crew's.
inline bool Outmatched(const FightSide& crew, const FightSide& rivals) {
    return rivals.hitPoints > 0 && rivals.damagePerSecond > 0 && crew.Strength() <= rivals.Strength();
}

}  // namespace FightOdds
}  // namespace Runtime
