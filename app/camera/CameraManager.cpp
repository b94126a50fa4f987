/*
 * Looks up the main view, builds pit script paths and compares camera names, reading the global
 * video manager and configuration anew at each call.
 */
#include "app/camera/CameraManager.h"

#include "app/camera/CameraDef.h"
#include "app/core/Config.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkScene.h"

#include "engine/util/StringUtil.h"

namespace qorv
{

zelkView* FindMainView()
{
    zelkScene* scene = gVidMan.GetTrackScene();
    return scene != nullptr ? scene->FindView(VidMan::kMainViewName, nullptr) : nullptr;
}

std::string PitScriptFile(const char* name)
{
    std::string scripts = gConfig.GetFolder(CONFIG_PITSDIR);
    // A folder given as "Pits" gains the backslash, one already ending in it stays as it is.
    if (!scripts.empty() && scripts.back() != '\\')
        scripts += '\\';
    return std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + scripts + name;
}

bool CameraHasName(const CameraDef& camera, const char* name)
{
    return name != nullptr && StrIEqual(camera.GetName().c_str(), name);
}

} // namespace qorv
