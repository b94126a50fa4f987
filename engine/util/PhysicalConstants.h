// Constants of the physical world the vehicle models share.
#pragma once

// Standard gravity, m/s^2.
constexpr double kGravity = 9.81;

// Kelvin of 0 degrees Celsius as the models' temperature tables use it.
constexpr double kCelsiusToKelvin = 273.16;

// Density of the cars' fuel, kg per litre.
constexpr double kFuelDensity = 0.74;

// Revolutions a minute of one radian a second.
constexpr double kRadPerSecToRpm = 9.549296585513721;
