#pragma once
// The making scene "FirstMakingScene": brings the water glass, the white glue, the borax and the
// vaseline in one at a time, runs each tool's pour chain when it touches the bowl, brings the spoon,
// cross-fades the mixture while the child stirs, and opens the decoration scene from Next.
#include <vector>

#include "platform/core/script.h"

class MakingSceneScript : public platform::Script {
public:
    platform::Ref<platform::GameObject> SpoonIndicationHand;  ///< hint hand over the spoon
    platform::Ref<platform::GameObject> WaterGlass;           ///< "WaterGlassOBj"
    platform::Ref<platform::GameObject> HandIndication;       ///< one hint hand for all four pour tools
    platform::PartRef<platform::ParticleEffect> waterParticle;
    platform::Ref<platform::GameObject> BowlWater;   ///< grows from scale 0 to 1
    platform::Ref<platform::GameObject> GlassWater;  ///< shrinks to scale 0
    platform::Ref<platform::GameObject> GlueObj;     ///< "WhiteGlueBowl"
    platform::PartRef<platform::ParticleEffect> glueParticle;
    platform::Ref<platform::GameObject> GlueinBowl;  ///< starts transparent
    const platform::Sprite* GlueChange = nullptr;    ///< the glue's look after pouring
    platform::Ref<platform::GameObject> BorexOBj;    ///< "Borex"
    platform::PartRef<platform::ParticleEffect> BorexPArticle;
    platform::Ref<platform::GameObject> PowderInBowl;  ///< starts transparent
    const platform::Sprite* borexChange = nullptr;     ///< the borax's look after pouring
    platform::Ref<platform::GameObject> VaselineObj;   ///< "vaseline"
    platform::PartRef<platform::ParticleEffect> vaselineParticle;
    platform::Ref<platform::GameObject> vaselineBowl;                     ///< starts transparent
    platform::Ref<platform::GameObject> Spoon;                            ///< "Spoon"
    int SpoonCount = 0;                                                   ///< stirring stage, 0 to 4
    std::vector<platform::Ref<platform::GameObject>> previousMakeingObj;  ///< layers faded out when stirring begins
    platform::Ref<platform::GameObject> mix1, mix2, mix3, mix4, mix5;     ///< mixture looks, transparent at first
    const platform::Sprite* SpoonChange = nullptr;                        ///< the spoon's look while stirring
    platform::Ref<platform::GameObject> NextSceneBtn;                     ///< hidden until stirring is done
    platform::PartRef<platform::Button> SettingbBtn;                      ///< the settings panel's open button

    void start() override;

    // Pour chains, started by the bowl contact of each tool.
    void ToolWorkingMenthood();
    void GlueToolMehtod();
    void BorexMethod();
    void VaselineMethod();

    /// Every drag frame of the spoon: starts the chain of the current stirring stage.
    void SpoonWorking();
    /// Next: to the decoration scene through the loading screen.
    void RainBOwBtnScene();

private:
    platform::Routine wait1();
    platform::Routine wait2();
    platform::Routine wait3();
    platform::Routine wait4();
    platform::Routine wai();
    void stirStage(platform::Ref<platform::GameObject>& from, platform::Ref<platform::GameObject>& to, int next);
    void logSpoonCount();
};
