// The one plain report of a save that did not happen, so that every failed save reads alike.
#pragma once

namespace qorv
{

// Tells the player on the error output, and the trace, that path could not be saved and
// keeps its old content.
void ReportFailedSave(const char* path);

} // namespace qorv
