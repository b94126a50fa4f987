// The AI track database: the racing line, the grid and the lap distances. Its own work comes with its
// subsystem; until then each step only writes its trace line.
#pragma once

namespace qorv
{

class AIDatabase
{
public:
    void Init();
    void Restart();
    void Release();
    void Update();
};

extern AIDatabase gAIDatabase;

} // namespace qorv
