// A hanging chain of four links, each 0.5 m long along y: a ball joint between the first
// two, a ball joint and a hinge about z between the second and the third, and a bar 0.5 m
// long from the third to the last. The chain starts turning as one about the origin.
[BODY]
name=link0
mass=2.0
inertia=(0.05,0.01,0.05)
pos=(0.0,-0.25,0.0)
rot=(0.3,0.0,1) vel=(0.25,0.0,-0.075)

[BODY]
name=link1
mass=1.5
inertia=(0.04,0.01,0.04)
pos=(0.0,-0.75,0.0)
rot=(0.3,0.0,1) vel=(0.75,0.0,-0.225)

[BODY]
name=link2
mass=1.5
inertia=(0.03,0.01,0.04)
pos=(0.0,-1.25,0.0)
rot=(0.3,0.0,1) vel=(1.25,0.0,-0.375)

[BODY]
name=link3
mass=1.0
inertia=(0.02,0.01,0.02)
pos=(0.0,-2.25,0.0)
rot=(0.3,0.0,1) vel=(2.25,0.0,-0.675)

[JOINT]
name=knuckle01
posbody=link1 negbody=link0
pos=(0.0,-0.5,0.0)

[JOINT&HINGE]
name=knuckle12
posbody=link2 negbody=link1
pos=(0.0,-1.0,0.0)
axis=(0.0,0.0,1.0)

[BAR]
name=rope
posbody=link3 negbody=link2
pos=(0.0,-2.0,0.0)
neg=(0.0,-1.5,0.0)
