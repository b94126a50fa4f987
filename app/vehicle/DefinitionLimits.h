// The limits of a car's definition values: a value far beyond any car (a mass of 1e8 kg, a
// spring of 1e9 N/m, a negative brake torque) makes a model that explodes or stands frozen,
// so the definition is refused with one message naming the file, the key and the value.
// Plausible extremes (springs to 1e8 N/m, a mass of 1e6 kg) stay accepted.
#pragma once

#include <string>

namespace qorv
{

struct VehicleLoadData;
struct VehicleSetup;

// "" when every value lies within its limits; otherwise the message for the first that does not:
// "<file>: <key>=<value> is outside <low> to <high>".
std::string FindValueBeyondLimits(const VehicleLoadData& load, const VehicleSetup& setup, const char* file);
// The same for the values the engine file engineFile gave (engine speeds named in rpm as the
// file gives them): a torque point, inertia, idle, launch or rev-limit speed or fuel use
// beyond any engine.
std::string FindEngineValueBeyondLimits(const VehicleLoadData& load, const VehicleSetup& setup,
                                        const char* engineFile);

} // namespace qorv
