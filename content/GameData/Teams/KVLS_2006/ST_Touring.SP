// Physical model of the series' super-touring cars: chassis, four spindles on double
// wishbones, four wheels, fuel tank and driver's head. Car frame: x left, y up, z rear; the
// chassis' centre of mass at the origin.

[BODY]
name=body
mass=950.0
inertia=(1250.0,1400.0,380.0)
pos=(0.0,0.0,0.0)

[BODY]
name=fl_spindle
mass=9.0
inertia=(0.08,0.06,0.07)
pos=(0.66,-0.17,-1.3)

[BODY]
name=fl_wheel
mass=19.0
inertia=(1.1,0.7,0.7)
pos=(0.74,-0.17,-1.3)

[BODY]
name=fr_spindle
mass=9.0
inertia=(0.08,0.06,0.07)
pos=(-0.66,-0.17,-1.3)

[BODY]
name=fr_wheel
mass=19.0
inertia=(1.1,0.7,0.7)
pos=(-0.74,-0.17,-1.3)

[BODY]
name=rl_spindle
mass=9.0
inertia=(0.08,0.06,0.07)
pos=(0.65,-0.17,1.3)

[BODY]
name=rl_wheel
mass=19.0
inertia=(1.1,0.7,0.7)
pos=(0.73,-0.17,1.3)

[BODY]
name=rr_spindle
mass=9.0
inertia=(0.08,0.06,0.07)
pos=(-0.65,-0.17,1.3)

[BODY]
name=rr_wheel
mass=19.0
inertia=(1.1,0.7,0.7)
pos=(-0.73,-0.17,1.3)

[BODY]
name=fuel_tank
mass=1.0
inertia=(1.0,1.0,1.0)
pos=(0.0,-0.25,0.85)

[BODY]
name=driver_head
mass=5.0
inertia=(0.025,0.025,0.025)
pos=(0.38,0.58,-0.05)

// Wheel bearings: a joint and a hinge about the axle.
[JOINT&HINGE]
name=fl_hub
posbody=fl_wheel negbody=fl_spindle
pos=fl_wheel axis=(1.0,0.0,0.0)

[JOINT&HINGE]
name=fr_hub
posbody=fr_wheel negbody=fr_spindle
pos=fr_wheel axis=(1.0,0.0,0.0)

[JOINT&HINGE]
name=rl_hub
posbody=rl_wheel negbody=rl_spindle
pos=rl_wheel axis=(1.0,0.0,0.0)

[JOINT&HINGE]
name=rr_hub
posbody=rr_wheel negbody=rr_spindle
pos=rr_wheel axis=(1.0,0.0,0.0)

// FL: upper and lower wishbones, two links each, and the steering tie rod.
[BAR]
name=fl_fore_upper
posbody=fl_spindle negbody=body
pos=(0.64,0.05,-1.3)
neg=(0.36,0.09,-1.46)

[BAR]
name=fl_aft_upper
posbody=fl_spindle negbody=body
pos=(0.64,0.05,-1.3)
neg=(0.36,0.08,-1.16)

[BAR]
name=fl_fore_lower
posbody=fl_spindle negbody=body
pos=(0.7,-0.29,-1.3)
neg=(0.26,-0.27,-1.52)

[BAR]
name=fl_aft_lower
posbody=fl_spindle negbody=body
pos=(0.7,-0.29,-1.3)
neg=(0.26,-0.27,-1.12)

[BAR]
name=fl_steering
posbody=fl_spindle negbody=body
pos=(0.62,-0.13,-1.16)
neg=(0.24,-0.13,-1.18)

// FR: upper and lower wishbones, two links each, and the steering tie rod.
[BAR]
name=fr_fore_upper
posbody=fr_spindle negbody=body
pos=(-0.64,0.05,-1.3)
neg=(-0.36,0.09,-1.46)

[BAR]
name=fr_aft_upper
posbody=fr_spindle negbody=body
pos=(-0.64,0.05,-1.3)
neg=(-0.36,0.08,-1.16)

[BAR]
name=fr_fore_lower
posbody=fr_spindle negbody=body
pos=(-0.7,-0.29,-1.3)
neg=(-0.26,-0.27,-1.52)

[BAR]
name=fr_aft_lower
posbody=fr_spindle negbody=body
pos=(-0.7,-0.29,-1.3)
neg=(-0.26,-0.27,-1.12)

[BAR]
name=fr_steering
posbody=fr_spindle negbody=body
pos=(-0.62,-0.13,-1.16)
neg=(-0.24,-0.13,-1.18)

// RL: upper and lower wishbones, two links each, and the toe link.
[BAR]
name=rl_fore_upper
posbody=rl_spindle negbody=body
pos=(0.64,0.05,1.3)
neg=(0.36,0.09,1.14)

[BAR]
name=rl_aft_upper
posbody=rl_spindle negbody=body
pos=(0.64,0.05,1.3)
neg=(0.36,0.08,1.44)

[BAR]
name=rl_fore_lower
posbody=rl_spindle negbody=body
pos=(0.7,-0.29,1.3)
neg=(0.26,-0.27,1.08)

[BAR]
name=rl_aft_lower
posbody=rl_spindle negbody=body
pos=(0.7,-0.29,1.3)
neg=(0.26,-0.27,1.48)

[BAR]
name=rl_toe_link
posbody=rl_spindle negbody=body
pos=(0.62,-0.13,1.44)
neg=(0.25,-0.13,1.42)

// RR: upper and lower wishbones, two links each, and the toe link.
[BAR]
name=rr_fore_upper
posbody=rr_spindle negbody=body
pos=(-0.64,0.05,1.3)
neg=(-0.36,0.09,1.14)

[BAR]
name=rr_aft_upper
posbody=rr_spindle negbody=body
pos=(-0.64,0.05,1.3)
neg=(-0.36,0.08,1.44)

[BAR]
name=rr_fore_lower
posbody=rr_spindle negbody=body
pos=(-0.7,-0.29,1.3)
neg=(-0.26,-0.27,1.08)

[BAR]
name=rr_aft_lower
posbody=rr_spindle negbody=body
pos=(-0.7,-0.29,1.3)
neg=(-0.26,-0.27,1.48)

[BAR]
name=rr_toe_link
posbody=rr_spindle negbody=body
pos=(-0.62,-0.13,1.44)
neg=(-0.25,-0.13,1.42)
