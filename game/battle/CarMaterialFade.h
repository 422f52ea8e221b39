#pragma once

// What the time-scale manager needs of a car's material handling (the battle presentation's):
// the car fades while another car's special preparation freezes the battle, and the preparing
// car's effects run on real time. Found anywhere in the car's container.
class ICarMaterialFade {
public:
    virtual ~ICarMaterialFade() = default;
    virtual void SetFade(bool fade) = 0;
    // True: the car's material effects run on real time; false: on scaled time.
    virtual void SetTimeScale(bool unscaledTime) = 0;
};
