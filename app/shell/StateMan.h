// The saved-state manager: snapshots of a running session and their files. Its own work comes with its
// subsystem; until then each step only writes its trace line.
#pragma once

namespace qorv
{

class StateMan
{
public:
    void Setup();
    void Update();
    // True while a restored snapshot waits to be applied; the view then pauses.
    bool IsRestorePending() const;
};

extern StateMan gStateMan;

} // namespace qorv
