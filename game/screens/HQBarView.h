#pragma once
// The headquarters bar: raises the bar's level (more idle income per minute) and recruits gang
// members up to the member capacity the "Crew Size" upgrade sets. Its two rows are UpgradeItem
// views placed in the window template. A player left with no member, no coins for one and no
// cash to sell is never stuck: the next recruit is free.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class UpgradeItem;

class HQBarView : public GuiWindow {
public:
    static constexpr const char* BAR_NAME = "Bar Revenue";
    static constexpr const char* RECRUIT_NAME = "Recruit Gangsters";
    static constexpr const char* REVENUE_FORMAT = "+{0}/Min";
    static constexpr const char* MEMBERS_FORMAT = "{0}/{1}";
    static constexpr const char* FREE_COST = "FREE";

    template <class V>
    void Reflect(V& v) {
        v("_Container", _Container);
        v("_BtnClose", _BtnClose);
        v("_BuildingRevenue", _BuildingRevenue);
        v("_MembersNum", _MembersNum);
    }
    // Child 0: the bar row; child 1: the recruit row.
    engine::Ref<engine::Transform> _Container;
    engine::Ref<engine::Button> _BtnClose;
    engine::Ref<engine::Text> _BuildingRevenue;
    engine::Ref<engine::Text> _MembersNum;

    void Awake() override;
    void OnWindowOpen() override { UpdateContent(); }
    engine::Button* BackButton() const override { return _BtnClose.get(); }
    void OnWindowClose() override {}
    void UpdateContent();
    void OnBuildingUpgradeClick();
    void OnRecruitingClick();
    void OnCloseBtnClick();

    UpgradeItem* Row(int index) const;

    // No member, too few coins for one and nothing in the cash case to sell.
    static bool FreeRecruit();
};

}  // namespace Runtime
