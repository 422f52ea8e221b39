/*
 * Runs a two-pass image effect and keeps track of the one registered instance. OnEnable claims the
 * static m_instance and creates the material, OnDisable destroys the material, and the
 * registration itself lasts until OnDestroy. OnRenderImage reads the current settings for each
 * image, so a change made through a setter shows in the next one.
 */
#include "game/effects/RenderToTexture.h"

#include "engine/core/GameObject.h"

void RenderToTexture::OnEnable() {
    // The first to register wins; when that same object is enabled again it passes this test and
    // only gets a new material.
    if (RenderToTexture* registered = m_instance.Get(); registered && registered != this) {
        Engine::Object::Destroy(this);
        return;
    }
    m_instance = this;
    if (!material) material = Engine::Material::Create(m_postProcessShader, m_postProcessShader);
}

void RenderToTexture::OnDisable() {
    Engine::Object::Destroy(material.Get());
    material = nullptr;
}

void RenderToTexture::OnDestroy() {
    // A duplicate that removed itself in OnEnable also comes through here and must not clear the
    // first one's registration.
    if (m_instance.Get() == this) m_instance = nullptr;
}

void RenderToTexture::SetTexture(int number) {
    switch (number) {
        case 0: m_currentRampTex.clear(); break;
        case 1: m_currentRampTex = m_rampTex1; break;
        case 2: m_currentRampTex = m_rampTex2; break;
        default: break;
    }
}

int RenderToTexture::CurrentTextureNum() const {
    // The order of the tests decides ties: a ramp without a name reports 0 even after
    // SetTexture(1), and two ramps of the same name both report 1.
    if (m_currentRampTex.empty()) return 0;
    if (m_currentRampTex == m_rampTex1) return 1;
    if (m_currentRampTex == m_rampTex2) return 2;
    return 3;
}

void RenderToTexture::OnRenderImage(Engine::RenderTexture* source, Engine::RenderTexture* destination,
                                    const Blit& blit) {
    if (!blit || !source) return;
    Engine::Material* effect = material.Get();
    if (!effect) {
        blit(source, destination, nullptr);
        return;
    }
    // A shift outside 0..30 would be undefined; it is kept within that range.
    const int shift = m_downSampleShiftValue < 0 ? 0 : (m_downSampleShiftValue > 30 ? 30 : m_downSampleShiftValue);
    // A 1920 by 1080 source with a shift of 1 gives a 960 by 540 intermediate image.
    Engine::RenderTexture* temporary =
        Engine::RenderTexture::GetTemporary(source->Width() >> shift, source->Height() >> shift, 0);
    effect->SetTexture("_RampTex", m_currentRampTex);
    blit(source, temporary, effect);
    effect->SetFloat("_BlurWidth", m_blurWidth);
    effect->SetFloat("_Saturation", m_saturation);
    effect->SetVector("_BlurSize", Engine::Vector4(m_blurAlt.x, m_blurAlt.y, 0.0f, 0.0f));
    // The second pass reads the down-sampled image as its source and gets the full-size one under
    // this name.
    effect->SetTexture("_Original", source->Name());
    blit(temporary, destination, effect);
    // Released only now, because the second pass still reads from it.
    Engine::RenderTexture::ReleaseTemporary(temporary);
}
