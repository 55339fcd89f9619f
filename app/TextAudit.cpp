/*
 * Watches texts as they are drawn and collects two kinds of trouble: keys without a text, and
 * texts wider than the space they have. InstallTextAudit sets one draw observer, which passes each
 * active mesh to CheckKeys and then CheckBox. Both add to the shared AuditState, and
 * TextAuditReport turns that into JSON. Texts drawn before the install are not seen.
 */
#include "app/TextAudit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/context.h"
#include "platform/localization.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH::App {
namespace {

struct Overflow {
  std::string object, text;
  float width = 0, box = 0;
};

struct AuditState {
  bool installed = false;
  std::set<std::string> shownMissing;
  std::map<std::string, Overflow> overflow;                 // by object path and text
  std::unordered_map<const Engine::TextMesh*, std::string> checked;  // the text last checked for keys
};
AuditState& State() { return Ctx<AuditState>(); }

// Walks up to the root and puts each parent in front, giving "Root/Panel/Label".
std::string PathOf(const Engine::Transform& t) {
  std::string path = t.gameObject().name();
  for (const Engine::Transform* p = t.parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

// A picture that can be a box: active, seen, not a clipped bar.
bool BoxOf(Engine::SpriteRenderer* s, Engine::RectF& out) {
  if (!s || !s->isActiveAndEnabled() || s->alpha() <= 0 || s->mode() == Engine::SpriteMode::Clipped) return false;
  return s->WorldBounds(out) && out.width > 0;
}

// The picture a button shows (its first sprite, the second of a toggle that is off, its base),
// less the margin a label keeps: a label fills at most 0.9 of its button's width.
bool ButtonBox(UI::BaseButton& b, Engine::RectF& out) {
  for (Engine::SpriteRenderer* s : {b.btnFirstSprite(), b.btnSecondSprite(), b.btnBaseSprite()})
    if (BoxOf(s, out)) {
      // The left edge moves before the width shrinks, as both use the full width: x 10 and width 2
      // become 10.1 and 1.8, still centred.
      out.x += out.width * 0.05f;
      out.width *= 0.9f;
      return true;
    }
  return false;
}

void CheckKeys(Engine::TextMesh& mesh) {
  AuditState& st = State();
  const std::string& text = mesh.text();
  // A mesh drawn again with the same text returns early, so the scan runs only on a first draw or
  // a changed text.
  auto [it, fresh] = st.checked.try_emplace(&mesh, text);
  if (!fresh) {
    if (it->second == text) return;
    it->second = text;
  }
  if (!mesh.textKey().empty() && !Engine::Localization::HasOwnText(mesh.textKey()))
    st.shownMissing.insert(mesh.textKey());
  // Placeholders of keys without any text: "#KEY#".
  for (size_t a = text.find('#'); a != std::string::npos;) {
    const size_t b = text.find('#', a + 1);
    if (b == std::string::npos) break;
    const std::string word = text.substr(a + 1, b - a - 1);
    // The character is taken as unsigned because isalnum is undefined for negative values, which
    // UTF-8 bytes can give.
    const bool keyLike = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
      return std::isalnum(c) || c == '_' || c == '!' || c == '-';
    });
    if (keyLike && !Engine::Localization::HasKey(word)) {
      st.shownMissing.insert(word);
      a = text.find('#', b + 1);
    } else {
      // The closing '#' may open the next placeholder. In "50 # of #COINS#" the first pair holds "
      // of ", which is no key, so the scan goes on from the second '#' and finds COINS.
      a = b;
    }
  }
}

void CheckBox(Engine::TextMesh& mesh, const Engine::RectF& drawn) {
  const float cx = drawn.x + drawn.width / 2, cy = drawn.y + drawn.height / 2;
  Engine::RectF box;
  bool found = false;
  // The nearest box around the text's centre wins, going up from the mesh itself, with a button
  // tried before a plain sprite on each object. Boxes that miss the centre are passed over.
  for (Engine::Transform* t = &mesh.transform(); t && !found; t = t->parent()) {
    Engine::GameObject& go = t->gameObject();
    if (auto* button = go.GetComponent<UI::BaseButton>(); button && ButtonBox(*button, box) && box.Contains({cx, cy})) {
      found = true;
      break;
    }
    // A sprite on the text's own object is not taken as its box, though a button there is.
    if (t == &mesh.transform()) continue;
    if (BoxOf(go.GetComponent<Engine::SpriteRenderer>(), box) && box.Contains({cx, cy})) found = true;
  }
  float limitLeft = 0, limitRight = 0;
  bool limited = false;
  if (found) {
    limitLeft = box.x;
    limitRight = box.x + box.width;
    limited = true;
  }
  // A wrapped text keeps within its wrap width too (a single long word does not).
  const Engine::TextSettings& set = mesh.settings();
  const Engine::TextLayout& lay = mesh.layout();
  // Compared in layout units with some slack: a wrap width of 100 allows up to 103.
  const bool wrapOver = set.formatting && set.wordWrapWidth > 0 && lay.width > set.wordWrapWidth * 1.02f + 1;
  // The slack on each side grows with the box: a width of 2 allows 0.08.
  const float tolerance = limited ? 0.02f * box.width + 0.04f : 0;
  const bool boxOver = limited && (drawn.x < limitLeft - tolerance || drawn.x + drawn.width > limitRight + tolerance);
  if (!boxOver && !wrapOver) return;
  Overflow o;
  o.object = PathOf(mesh.transform());
  o.text = mesh.text();
  o.width = drawn.width;
  // When only the wrap width is exceeded, it is scaled to drawn units so that both numbers
  // compare: drawn 4, wrap 100 and layout 200 give a box of 2.
  o.box = boxOver ? box.width : drawn.width * set.wordWrapWidth / std::max(1.f, lay.width);
  // The first finding for an object and text is kept, so a text drawn every frame is listed once.
  State().overflow.try_emplace(o.object + "|" + o.text, o);
}

double Round2(float v) { return std::round(static_cast<double>(v) * 100) / 100; }

}  // namespace

void InstallTextAudit() {
  if (State().installed) return;
  State().installed = true;
  Engine::TextMesh::SetDrawObserver([](Engine::TextMesh& mesh, const Engine::RectF& drawn) {
    if (!mesh.isActiveAndEnabled()) return;
    CheckKeys(mesh);
    CheckBox(mesh, drawn);
  });
}

nlohmann::ordered_json TextAuditReport() {
  nlohmann::ordered_json r;
  r["language"] = Engine::ToString(Engine::Localization::CurrentLanguage());
  r["missing"] = Engine::Localization::MissingKeys();
  // The set gives each key once and in sorted order, which keeps reports comparable between runs.
  r["shown_missing"] = std::vector<std::string>(State().shownMissing.begin(), State().shownMissing.end());
  nlohmann::ordered_json over = nlohmann::ordered_json::array();
  for (const auto& [id, o] : State().overflow) {
    nlohmann::ordered_json e;
    e["object"] = o.object;
    e["text"] = o.text;
    e["width"] = Round2(o.width);
    e["box"] = Round2(o.box);
    over.push_back(e);
  }
  r["overflow"] = over;
  return r;
}

}  // namespace DH::App
