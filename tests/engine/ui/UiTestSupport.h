/*
 * Builds small UI trees for tests and records the events they receive. The fixture makes canvases,
 * rects and images in pixels, attaches probes to them and drives the pointer. Probes turn handler
 * calls into strings in the fixture's one shared recorder, so a test can check the order of events
 * across several objects.
 */
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"
#include "support/Recorder.h"

namespace UiTestSupport {

// Records every pointer event it receives as "<object>:<event>".
class Probe : public Engine::Component,
              public Engine::IPointerDownHandler,
              public Engine::IPointerUpHandler,
              public Engine::IPointerClickHandler {
public:
    // Not owned. While it is null, events are dropped silently, so attach probes through the
    // fixture's helpers, which set it.
    TestSupport::Recorder* recorder = nullptr;
    void OnPointerDown(Engine::PointerEventData&) override { Log("down"); }
    void OnPointerUp(Engine::PointerEventData&) override { Log("up"); }
    void OnPointerClick(Engine::PointerEventData&) override { Log("click"); }

protected:
    void Log(const char* what) {
        if (recorder) recorder->Add(GetGameObject()->Name() + ":" + what);
    }
};

// Records drag events in the same "<object>:<event>" form. It handles no press, release or click,
// so an object that needs both kinds of record takes a Probe as well.
class DragProbe : public Engine::Component,
                  public Engine::IBeginDragHandler,
                  public Engine::IDragHandler,
                  public Engine::IEndDragHandler {
public:
    TestSupport::Recorder* recorder = nullptr;
    void OnBeginDrag(Engine::PointerEventData&) override { Log("begin"); }
    void OnDrag(Engine::PointerEventData&) override { Log("drag"); }
    void OnEndDrag(Engine::PointerEventData&) override { Log("end"); }

private:
    void Log(const char* what) {
        if (recorder) recorder->Add(GetGameObject()->Name() + ":" + what);
    }
};

// A fixture with helpers to build interfaces in screen pixels (1280 x 720 headless).
class UiTest : public TestSupport::EngineTest {
public:
    Engine::Canvas* MakeCanvas(const std::string& name, int order = 0, Engine::Transform* parent = nullptr,
                               bool raycaster = true) {
        auto* rect = Engine::RectTransform::Create(name, parent);
        auto* canvas = rect->GetGameObject()->AddComponent<Engine::Canvas>();
        canvas->SetSortingOrder(order);
        if (parent) {
            // A nested canvas overrides sorting so that its own order counts, and stretches over
            // its parent: with anchors at opposite corners, a zero size delta means exactly the
            // parent's size.
            canvas->SetOverrideSorting(true);
            rect->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(1, 1));
            rect->SetSizeDelta(Engine::Vector2(0, 0));
            rect->SetAnchoredPosition(Engine::Vector2(0, 0));
        }
        if (raycaster) rect->GetGameObject()->AddComponent<Engine::GraphicRaycaster>();
        return canvas;
    }

    // A rect anchored at its parent's lower-left corner, covering (x, y, w, h) of the parent.
    static Engine::RectTransform* MakeRect(const std::string& name, Engine::Transform* parent, float x, float y, float w,
                                           float h) {
        auto* rect = Engine::RectTransform::Create(name, parent);
        // With both anchors at one point the size delta is the size itself, and the zero pivot
        // makes the position the lower-left corner: (100, 0, 50, 50) covers x from 100 to 150.
        rect->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(0, 0));
        rect->SetPivot(Engine::Vector2(0, 0));
        rect->SetSizeDelta(Engine::Vector2(w, h));
        rect->SetAnchoredPosition(Engine::Vector2(x, y));
        return rect;
    }

    static Engine::Image* MakeImage(const std::string& name, Engine::Transform* parent, float x, float y, float w, float h) {
        return MakeRect(name, parent, x, y, w, h)->GetGameObject()->AddComponent<Engine::Image>();
    }

    Probe* AddProbe(Engine::Component* on) {
        auto* probe = on->GetGameObject()->AddComponent<Probe>();
        probe->recorder = &events;
        return probe;
    }

    DragProbe* AddDragProbe(Engine::Component* on) {
        auto* probe = on->GetGameObject()->AddComponent<DragProbe>();
        probe->recorder = &events;
        return probe;
    }

    void Tap(Engine::Vector2 at) {
        // Press and release both come before the single Step, so a tap takes one frame.
        Engine::Pointer::Down(at);
        Engine::Pointer::Up(at);
        Step();
    }

    // Shared by all probes of the fixture, which hold a plain pointer to it.
    TestSupport::Recorder events;
};

}  // namespace UiTestSupport
