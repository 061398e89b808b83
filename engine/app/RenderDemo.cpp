/*
 * Moves its object by the input axes, plays a sound on Space, pulses the material's rim and spins
 * two named objects, all within each Update.
 */
#include "engine/app/RenderDemo.h"

#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REGISTER_COMPONENT(engine::RenderDemo)

namespace engine {

void RenderDemo::Update() {
    const float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
    transform()->SetPosition(transform()->position() + Vector3(h, 0, v) * (_Speed * Time::deltaTime()));
    if (Input::GetKeyDown(KeyCode::Space)) {
        // The second source is the one played, so an object with fewer than two stays silent.
        auto sources = GetComponents<AudioSource>();
        if (sources.size() > 1) sources[1]->Play();
    }
    if (auto* r = GetComponent<MeshRenderer>()) {
        if (auto m = r->material()) {
            Color rim = m->GetColor("_RimColor");
            // The alpha swings between 0.2 and 1.0, about once every 2.1 seconds.
            rim.a = 0.6f + 0.4f * std::sin(Time::time() * 3.0f);
            m->SetColor("_RimColor", rim);
        }
    }
    for (GameObject* go : {GameObject::Find("Cube"), GameObject::Find("Cylinder")})
        if (go) go->transform()->Rotate(Vector3(0, _Spin * Time::deltaTime(), 0));
}

}  // namespace engine
