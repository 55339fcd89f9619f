#pragma once
// A burst of copies of template objects, each flying apart with its own tweens made from the
// recipes of its type (with random ends drawn at every set-up). It takes part in the animation
// kit's run protocol as an executable with its own run controller.
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/tween.h"
#include "ui/anim/DOEProtocol.h"
#include "ui/anim/DOETweenCreators.h"
#include "ui/util/Pool.h"

namespace DOE {

class DOEParticleSystem : public Engine::Component, public IDOEExecutable {
 public:
  // One particle type: its templates, the copies made of each, and its recipes.
  class DOEParticle : public DOEListOfTweenCreators {
   public:
    std::vector<Engine::Ref<Engine::Component>> Templates;
    // How each template is copied (the engine copies objects through their templates).
    std::vector<Engine::Template> TemplateFactories;
    unsigned CountOfParticles = 1;
    // Shared by all types; empty, so loading makes its own reader.
    static DOEDataReader* reader;

    std::string Name() const override;
    // Loads the creators when needed, makes their tweens on the copy; returns the longest
    // recipe duration.
    float MakeTweens(Engine::Component& copy, std::vector<Engine::TweenPtr>& tweens);
  };

  class PoolOfParticles {
   public:
    std::vector<std::unique_ptr<DH2::Pool<Engine::Component>>> pools;
    DOEParticle* type = nullptr;
  };

  std::vector<DOEParticle> types;
  std::vector<Engine::TweenPtr> tweens;
  std::vector<PoolOfParticles> pools;
  float maxDuration = 0;
  std::unique_ptr<DOEControllerOfAnimationProcess<DOEParticleSystem>> controller;
  ManagerRef sourceCache;

  DOEAbstractManager* Source() const override { return sourceCache.get(); }
  void SetSource(DOEAbstractManager* manager) override { sourceCache = ManagerRef(manager); }
  std::string ExecutableText() const override;

  // Throws away all tweens, fills the pools (every copy back at the origin) and makes new
  // tweens with new random ends, rewound.
  void DOECommit();
  void DOEPlay();
  void DOERestart();
  void DOERewind();
  void DOEComplate();
  void DOEKill();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  float Fill(PoolOfParticles& entry);
  void CommitOnce();
};

}  // namespace DOE
