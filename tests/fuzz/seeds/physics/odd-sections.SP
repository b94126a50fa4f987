// Sections in odd shapes: keywords on the header line, several per line, mixed case,
// comments inside sections, a body named by "pos", and a missing empty line at the end.
[BODY] name=ignored
Name=Frame  Mass=(250) inertia=(10,20,30)
pos=(0,0.5,0) ori=(0.1,0,0)

   [body]
name=Arm // the arm
// a comment does not end the section
mass=4 rot=(0,0,3)
pos=(1, 0.5, 0)

[JOINT&HINGE]
posbody=arm negbody=frame pos=ARM axis=(0,0,1)

[BAR]
name=strut,extra
posbody=frame negbody=arm
pos=(0,1,0) neg=(1,1,0)
[HINGE]
posbody=arm negbody=frame axis=(1e-300,0,0)
