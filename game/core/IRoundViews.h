#pragma once
// The views a round and its scene open, implemented by the scene's interface (its frontend): the
// round and the scene flow sit below the interface and open them without knowing its types.
namespace game {

struct TutorialData;

// A view that can be told to fade out and close itself.
class IClosingView {
public:
    virtual ~IClosingView() = default;
    virtual void FadeOutAndClose() = 0;
};

class IRoundViews {
public:
    virtual ~IRoundViews() = default;
    // Closes every open view and opens the banner shown while an attempt starts; null without one.
    virtual IClosingView* ShowRespawnBanner() = 0;
    // The tutorial card: a new card on the open one (none empties it), else opens it for a card.
    virtual void ShowTutorial(const TutorialData* data) = 0;
    // Closes every open view and opens the one that tells how the game ended.
    virtual void ShowGameResult(bool isSuccess) = 0;
};

} // namespace game
