/*
 * Gives a reference to the presence flag of a spectral role, so callers can set or test it, and
 * clears all seven flags at once.
 */
#include "Imageset.h"

bool& TImageSet::RoleFlag(TBandRole role)
{
    static bool none = false;
    switch (role) {
    case roleBlue: return HasBlue;
    case roleGreen: return HasGreen;
    case roleRed: return HasRed;
    case roleNearInfraRed: return HasNearInfraRed;
    case roleMidInfraRed: return HasMidInfraRed;
    case roleFarInfraRed: return HasFarInfraRed;
    case roleThermic: return HasThermic;
    // Roles without a flag get a static dummy, set back to false on each call.
    default: none = false; return none;
    }
}

bool TImageSet::RoleFlag(TBandRole role) const
{
    return const_cast<TImageSet*>(this)->RoleFlag(role);
}

void TImageSet::ClearRoleFlags()
{
    HasBlue = HasGreen = HasRed = HasNearInfraRed = HasMidInfraRed = HasFarInfraRed = HasThermic = false;
}
