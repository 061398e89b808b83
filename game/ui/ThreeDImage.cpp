/*
 * Only registers the component; its behaviour comes from the raw image base.
 */
#include "game/ui/ThreeDImage.h"

#include "engine/assets/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

ENGINE_REGISTER_COMPONENT(Runtime::ThreeDImage)
