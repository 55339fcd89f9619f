#pragma once
// A pool of instances of one template: the first `Count` instances are active, the rest wait
// deactivated for reuse, so a list that shrinks and grows again makes no new objects.
//
// `pref` is the template instance in the scene: copies go under its parent with its local
// position and scale, and with UseTemplateAsObject it is itself the first instance. Objects are
// copied through their template factory, given as `copyTemplate` (its root must carry a T).
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/events.h"
#include "platform/log.h"
#include "platform/object.h"

namespace DH2 {

template <class T>
class Pool {
 public:
  Engine::Event<Pool&> OnCountChanged;
  bool UseTemplateAsObject = false;

  Pool(T* pref, bool useTemplateAsObject, Engine::Template copyTemplate = {})
      : UseTemplateAsObject(useTemplateAsObject), pref_(pref), copyTemplate_(std::move(copyTemplate)) {}

  int Count() const { return count_; }
  void SetCount(int n) {
    if (!pref_) Engine::Log::Error("Pool.Count : Pool<" + TypeName() + "> has an empty template");
    if (n < 0) return;
    count_ = n;
    // The template is the first instance even when none is wanted, so an empty pool hides it.
    if (UseTemplateAsObject && pool_.empty() && pref_) pool_.emplace_back(pref_.get());
    while (static_cast<int>(pool_.size()) < n) {
      T* made = MakeCopy();
      if (!made) {
        count_ = static_cast<int>(pool_.size());
        break;
      }
      pool_.emplace_back(made);
    }
    Refresh();
    OnCountChanged.Raise(*this);
  }

  // The instance at position i, active or not (nullptr out of range or destroyed).
  T* Item(int i) const {
    if (i < 0 || i >= static_cast<int>(pool_.size())) return nullptr;
    return pool_[static_cast<size_t>(i)].get();
  }
  T* operator[](int i) const { return Item(i); }
  T* Pref() const { return pref_.get(); }
  int Size() const { return static_cast<int>(pool_.size()); }

  T* GetNew() {
    if (!pref_) Engine::Log::Error("Pool.GetNew (532bd5) : Pool<" + TypeName() + ">.pref : null ");
    T* item = nullptr;
    if (static_cast<int>(pool_.size()) > count_) {
      item = pool_[static_cast<size_t>(count_)].get();
    } else if (UseTemplateAsObject && pool_.empty() && pref_) {
      item = pref_.get();
      pool_.emplace_back(item);
    } else {
      item = MakeCopy();
      if (item) pool_.emplace_back(item);
    }
    if (!item) return nullptr;
    ++count_;
    item->gameObject().SetActive(true);
    OnCountChanged.Raise(*this);
    return item;
  }

  // The active instances in order; `count` is read again at each step.
  template <class F>
  void ForEach(F&& fn) const {
    for (int i = 0; i < count_; ++i)
      if (T* t = Item(i)) fn(t, i);
  }
  struct Iterator {
    const Pool* pool;
    int i;
    T* operator*() const { return pool->Item(i); }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i < pool->count_ && i != o.i; }
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, -1}; }

  // Sets the active state of the active instances without changing Count.
  void SetActiveAll(bool value) {
    for (int i = 0; i < count_; ++i)
      if (T* t = Item(i)) t->gameObject().SetActive(value);
  }

 private:
  static std::string TypeName() { return typeid(T).name(); }

  T* MakeCopy() {
    // Without a template (or a factory to copy it with) nothing can be made: the pool stays as
    // large as it is and the error above tells why.
    if (!pref_ || !copyTemplate_) {
      if (pref_) Engine::Log::Error("Pool.GetNew : Pool<" + TypeName() + "> has no factory to copy its template");
      return nullptr;
    }
    Engine::Transform& t = pref_->transform();
    Engine::GameObject* go = Engine::Instantiate(copyTemplate_, t.parent());
    if (!go) return nullptr;
    go->transform().SetLocalScale(t.localScale());
    go->transform().SetLocalPosition(t.localPosition());
    T* made = go->GetComponent<T>();
    if (!made) {
      Engine::Log::Error("Pool.GetNew : the template of Pool<" + TypeName() + "> has no such component");
      Engine::Destroy(go);
    }
    return made;
  }
  void Refresh() {
    for (int i = 0; i < static_cast<int>(pool_.size()); ++i)
      if (T* t = Item(i)) t->gameObject().SetActive(i < count_);
  }

  std::vector<Engine::Ref<T>> pool_;
  Engine::Ref<T> pref_;
  Engine::Template copyTemplate_;
  int count_ = 0;
};

}  // namespace DH2

namespace DH {
using DH2::Pool;
}
