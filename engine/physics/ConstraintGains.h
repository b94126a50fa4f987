// The feedback gains of every constraint error e: e'' + Kv e' + Kp e = 0. Shared by all
// multibody systems, so that the detailed vehicle's set-up sets them for all at once
// (Kp = w0^2, Kv = 2 w0, critically damped); until then w0 = 128 rad/s.
#pragma once

extern double gConstraintPosGain; // Kp, 1/s^2
extern double gConstraintVelGain; // Kv, 1/s
