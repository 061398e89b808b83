#pragma once
// The leader's side of the flock's first activation: hand the mounted weapons out to the
// members. The gang leader implements it; the flock manager calls it on the component of its
// own object that does.
namespace Runtime {

class IHomieWeaponEquipper {
public:
    virtual ~IHomieWeaponEquipper() = default;
    virtual void EquipHomieWeapons() = 0;
};

}  // namespace Runtime
