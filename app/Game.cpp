#include "app/Game.h"

namespace qorv
{

Game gGame;

} // namespace qorv
