#pragma once
// What an animator knows of the system that evaluates it: it joins the list while enabled.
namespace engine::anim {

class Animator;

class AnimatorHost {
public:
    virtual void Register(Animator* a) = 0;
    virtual void Unregister(Animator* a) = 0;

protected:
    ~AnimatorHost() = default;
};

} // namespace engine::anim
