/*
 * Builds pools of template copies, gives every copy its own tweens and plays them all as one
 * burst. DOECommit does the set-up through Fill and MakeTweens, gathering the tweens in one flat
 * list and the longest duration in maxDuration. The playback methods walk that list, while the
 * controller uses maxDuration to time a run and calls DOEComplate at its end.
 */
#include "ui/anim/DOEParticleSystem.h"

#include <algorithm>

#include "ui/util/SetUpQueue.h"

namespace DOE {

DOEDataReader* DOEParticleSystem::DOEParticle::reader = nullptr;

std::string DOEParticleSystem::DOEParticle::Name() const {
  if (Templates.empty()) return "None";
  Engine::Component* first = Templates.front().get();
  return first ? first->gameObject().name() : "None";
}

// Returns the longest duration rather than the sum, because the tweens run side by side: recipes
// of 0.5 and 1.2 seconds give 1.2. A recipe counts even if it yields no tween.
float DOEParticleSystem::DOEParticle::MakeTweens(Engine::Component& copy, std::vector<Engine::TweenPtr>& out) {
  if (creators.size() != serializableData.size()) LoadTweenCreators(reader);
  float longest = 0;
  for (const auto& creator : creators) {
    if (!creator) continue;
    Engine::TweenPtr t = creator->CreateTween(copy);
    if (t) {
      // Tweens must outlive their completion, since the same list is rewound and restarted for
      // later bursts.
      t->SetAutoKill(false);
      out.push_back(t);
    }
    longest = std::max(longest, creator->Duration);
  }
  return longest;
}

std::string DOEParticleSystem::ExecutableText() const { return gameObject().name() + " (DOEParticleSystem)"; }

void DOEParticleSystem::Awake() {
  controller = std::make_unique<DOEControllerOfAnimationProcess<DOEParticleSystem>>(this);
  // Read when a run starts, not now, so the value from the latest set-up is used.
  controller->Duration = [this] { return maxDuration; };
  controller->ComplateTween = [this] { DOEComplate(); };
  // The queued step holds a reference that can read as empty, so it does nothing if the object is
  // gone by then. Whichever of this step and OnEnable comes first does the set-up.
  Engine::Ref<DOEParticleSystem> self(this);
  DH2::SetUpQueue::AddInitialization(DH2::SetUpPriority::last,
                                             "(658335) DOEParticleSystem name:" + gameObject().name(), [self] {
                                               if (DOEParticleSystem* s = self.get()) s->CommitOnce();
                                             });
}

void DOEParticleSystem::OnEnable() { CommitOnce(); }

void DOEParticleSystem::OnDestroy() {
  // With auto kill off, completed tweens do not go away by themselves and have to be killed here.
  for (auto& t : tweens)
    if (t) t->Kill();
  tweens.clear();
}

void DOEParticleSystem::CommitOnce() {
  // Set up once: until then there are fewer pool entries than types.
  if (pools.size() < types.size()) DOECommit();
}

float DOEParticleSystem::Fill(PoolOfParticles& entry) {
  float result = 0;
  DOEParticle& type = *entry.type;
  for (size_t j = 0; j < type.Templates.size(); ++j) {
    if (j >= entry.pools.size()) {
      Engine::Template factory = j < type.TemplateFactories.size() ? type.TemplateFactories[j] : Engine::Template{};
      // The template itself is the first copy.
      entry.pools.push_back(std::make_unique<DH2::Pool<Engine::Component>>(type.Templates[j].get(), true, factory));
    }
    DH2::Pool<Engine::Component>& pool = *entry.pools[j];
    // The count includes the template itself. Two templates, five particles and three recipes give
    // up to 2 * 5 * 3 = 30 tweens.
    pool.SetCount(static_cast<int>(type.CountOfParticles));
    pool.ForEach([&](Engine::Component* copy, int) {
      copy->transform().SetLocalPosition({0, 0, 0});
      result = std::max(result, type.MakeTweens(*copy, tweens));
    });
  }
  return result;
}

void DOEParticleSystem::DOECommit() {
  // Old tweens go first, as they drive the same pooled copies that the new ones will.
  DOEKill();
  maxDuration = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    if (i >= pools.size()) {
      pools.emplace_back();
      pools.back().type = &types[i];
    }
    // Refreshed on every set-up, because growth of the types vector can move its elements and
    // leave the old pointer dangling.
    pools[i].type = &types[i];
    maxDuration = std::max(maxDuration, Fill(pools[i]));
  }
  DOERewind();
}

void DOEParticleSystem::DOEPlay() {
  // The controller is consulted only while a run is marked as playing; from rest the tweens simply
  // play, with no timed run and no report to a manager.
  if (controller && controller->IsPlaying() && !controller->TryRun()) return;
  for (auto& t : tweens)
    if (t) t->Play();
}

void DOEParticleSystem::DOERestart() {
  // On an inactive object TryRun has already completed the tweens when it returns false, so the
  // copies stay at their ends.
  if (!controller || !controller->TryRun()) return;
  for (auto& t : tweens)
    if (t) t->Restart(true);
}

void DOEParticleSystem::DOERewind() {
  if (controller) controller->ForceStop();
  for (auto& t : tweens)
    if (t) t->Rewind(true);
}

void DOEParticleSystem::DOEComplate() {
  for (auto& t : tweens)
    if (t) t->Complete();
}

void DOEParticleSystem::DOEKill() {
  for (auto& t : tweens) {
    if (!t) continue;
    // Killing alone would leave each copy wherever it had got to; rewinding first returns it to
    // its starting values.
    t->Rewind(true);
    t->Kill();
  }
  tweens.clear();
}

}  // namespace DOE
