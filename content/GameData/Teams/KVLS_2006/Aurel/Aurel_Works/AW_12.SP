// Physical model of the Aurel T2 Classic (car 12): chassis, two front spindles on double
// wishbones, a solid rear axle located by a torque arm and a track bar, four wheels, fuel
// tank and driver's head. Car frame: x left, y up, z rear; the chassis' centre of mass at the
// origin.

[BODY]
name=body
mass=900.0
inertia=(1200.0,1350.0,360.0)
pos=(0.0,0.0,0.0)

[BODY]
name=fl_spindle
mass=9.0
inertia=(0.08,0.06,0.07)
pos=(0.64,-0.17,-1.25)

[BODY]
name=fl_wheel
mass=19.0
inertia=(1.1,0.7,0.7)
pos=(0.72,-0.17,-1.25)

[BODY]
name=fr_spindle
mass=9.0
inertia=(0.08,0.06,0.07)
pos=(-0.64,-0.17,-1.25)

[BODY]
name=fr_wheel
mass=19.0
inertia=(1.1,0.7,0.7)
pos=(-0.72,-0.17,-1.25)

[BODY]
name=rear_axle
mass=55.0
inertia=(0.6,10.0,10.0)
pos=(0.0,-0.17,1.25)

[BODY]
name=rl_wheel
mass=19.0
inertia=(1.1,0.7,0.7)
pos=(0.72,-0.17,1.25)

[BODY]
name=rr_wheel
mass=19.0
inertia=(1.1,0.7,0.7)
pos=(-0.72,-0.17,1.25)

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
posbody=rl_wheel negbody=rear_axle
pos=rl_wheel axis=(1.0,0.0,0.0)

[JOINT&HINGE]
name=rr_hub
posbody=rr_wheel negbody=rear_axle
pos=rr_wheel axis=(1.0,0.0,0.0)

// The rear axle pivots on the front end of its torque arm; the track bar holds it sideways.
[JOINT]
name=torque_arm
posbody=rear_axle negbody=body
pos=(0.0,-0.12,0.3)

[BAR]
posbody=rear_axle negbody=body
pos=(0.52,-0.1,1.38)
neg=(-0.48,-0.1,1.38)

// FL: upper and lower wishbones, two links each, and the steering tie rod.
[BAR]
name=fl_fore_upper
posbody=fl_spindle negbody=body
pos=(0.64,0.05,-1.25)
neg=(0.36,0.09,-1.41)

[BAR]
name=fl_aft_upper
posbody=fl_spindle negbody=body
pos=(0.64,0.05,-1.25)
neg=(0.36,0.08,-1.11)

[BAR]
name=fl_fore_lower
posbody=fl_spindle negbody=body
pos=(0.7,-0.29,-1.25)
neg=(0.26,-0.27,-1.47)

[BAR]
name=fl_aft_lower
posbody=fl_spindle negbody=body
pos=(0.7,-0.29,-1.25)
neg=(0.26,-0.27,-1.07)

[BAR]
name=fl_steering
posbody=fl_spindle negbody=body
pos=(0.62,-0.13,-1.11)
neg=(0.24,-0.13,-1.13)

// FR: upper and lower wishbones, two links each, and the steering tie rod.
[BAR]
name=fr_fore_upper
posbody=fr_spindle negbody=body
pos=(-0.64,0.05,-1.25)
neg=(-0.36,0.09,-1.41)

[BAR]
name=fr_aft_upper
posbody=fr_spindle negbody=body
pos=(-0.64,0.05,-1.25)
neg=(-0.36,0.08,-1.11)

[BAR]
name=fr_fore_lower
posbody=fr_spindle negbody=body
pos=(-0.7,-0.29,-1.25)
neg=(-0.26,-0.27,-1.47)

[BAR]
name=fr_aft_lower
posbody=fr_spindle negbody=body
pos=(-0.7,-0.29,-1.25)
neg=(-0.26,-0.27,-1.07)

[BAR]
name=fr_steering
posbody=fr_spindle negbody=body
pos=(-0.62,-0.13,-1.11)
neg=(-0.24,-0.13,-1.13)
