/*
 * Turns set-up rates into the force of one suspension unit. Init scales and stores every rate,
 * transition and limit once; Force then only reads them, so Init has to run first and again after
 * a set-up change.
 */
#include "app/dynamics/SpringDamper.h"

#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

bool SpringDamper::Init(double a, double springScale, double damperScale, const SpringStops& stops,
                        double spring, double packer, double fastBump, double slowBump, double fastRebound,
                        double slowRebound, double rideHeight, double staticDeflection)
{
    const double b = a * springScale;
    const double c = a * damperScale;
    mSpringRate = b * spring;
    mFastBump = c * fastBump;
    mSlowBump = c * slowBump;
    mBumpTransition = a * stops.bumpStage2;
    // Makes both damper lines meet at the transition: slow 4000, fast 2000 and transition 0.1 give
    // offset 200, so either line yields 400 there.
    mBumpOffset = mBumpTransition * (mSlowBump - mFastBump);
    mFastRebound = c * fastRebound;
    mSlowRebound = c * slowRebound;
    mReboundTransition = a * stops.reboundStage2;
    mReboundOffset = mReboundTransition * (mSlowRebound - mFastRebound);
    mBumpStopSpring = b * stops.bumpStopSpring;
    mBumpStopRisingSpring = b * stops.bumpStopRisingSpring;
    mBumpStopDamper = c * stops.bumpStopDamper;
    mBumpStopRisingDamper = c * stops.bumpStopRisingDamper;

    const double geomAdj = a;
    DIALOG_ASSERT(geomAdj > 0.0);
    // Limits are lengths, so they scale with the root of a: a = 4 halves them.
    const double s = geomAdj > 0.0 ? 1.0 / std::sqrt(geomAdj) : 1.0;
    mBumpLimit = s * (rideHeight + stops.bumpTravel + staticDeflection - packer);
    mReboundLimit = s * (staticDeflection + rideHeight + stops.reboundTravel);

    return mSpringRate != 0.0 || mFastBump != 0.0 || mSlowBump != 0.0 || mFastRebound != 0.0 ||
           mSlowRebound != 0.0 || mBumpStopSpring != 0.0 || mBumpStopRisingSpring != 0.0 ||
           mBumpStopDamper != 0.0 || mBumpStopRisingDamper != 0.0;
}

double SpringDamper::Force(double x, double v) const
{
    const double spring = mSpringRate * x;
    double damper = 0.0;
    if (v > 0.0)
        damper = v > mBumpTransition ? v * mFastBump + mBumpOffset : v * mSlowBump;
    else
        damper = v < mReboundTransition ? v * mFastRebound + mReboundOffset : v * mSlowRebound;
    double stop = 0.0;
    // Splitting at the rebound limit lets at most one stop act.
    if (x > mReboundLimit)
    {
        const double y = x - mBumpLimit;
        if (y > 0.0)
        {
            const double h = y * (y * mBumpStopRisingSpring + mBumpStopSpring) +
                             v * (y * mBumpStopRisingDamper + mBumpStopDamper);
            // The bump stop can push but not pull: 1000 of spring against -1500 of damping gives
            // 0.
            if (h > 0.0)
                stop = h;
        }
    }
    else
    {
        const double y = mReboundLimit - x;
        if (y > 0.0)
        {
            const double h = v * (y * mBumpStopRisingDamper + mBumpStopDamper) -
                             y * (y * mBumpStopRisingSpring + mBumpStopSpring);
            // Mirrored, the rebound stop adds only negative force.
            if (h < 0.0)
                stop = h;
        }
    }
    return spring + damper + stop;
}

} // namespace qorv
