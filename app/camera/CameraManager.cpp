#include "app/camera/CameraManager.h"

#include "app/camera/CameraDef.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkScene.h"

#include "engine/util/StringUtil.h"

namespace qorv
{

zelkView* FindMainView()
{
    zelkScene* scene = gVidMan.GetTrackScene();
    return scene != nullptr ? scene->FindView("MAINVIEW", nullptr) : nullptr;
}

bool CameraHasName(const CameraDef& camera, const char* name)
{
    return name != nullptr && StrIEqual(camera.GetName().c_str(), name);
}

} // namespace qorv
