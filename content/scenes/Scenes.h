#pragma once
// The scenes an editor would have made, built by code and registered by name and build index.
#include <memory>

#include <string>

#include "platform/math.h"

class ShadowTextMesh;

namespace Engine {
class SpriteCollection;
class SpriteRenderer;
class TextMesh;
class Transform;
}

namespace DH::Content {

void RegisterScenes();
// The main menu scene "MenuNew": camera, dialogs, scene cover, set-up queue, the menu's pages.
void BuildMenuScene();
// The interface sprite table (placeholder art drawn from shapes).
std::shared_ptr<Engine::SpriteCollection> UiSprites();
// The sprite table `collection`, read from the resource `path` the first time it is asked for and
// kept by its name; an empty table, with an error line from `who`, when it cannot be read.
std::shared_ptr<Engine::SpriteCollection> SpriteTable(const std::string& collection, const std::string& path,
                                                      const std::string& who);

// A sprite of `sheet` on a new object at a local position, tinted by `color` and sliced to
// `pixels` when given.
Engine::SpriteRenderer* MakeSheetSprite(const std::string& name, Engine::Transform* parent,
                                        const std::shared_ptr<Engine::SpriteCollection>& sheet, int id,
                                        Engine::Vector3 pos, Engine::Color color = Engine::Color{},
                                        Engine::Vector2 pixels = {0, 0});
// The id of a sprite of `sheet` by its name; a name the sheet lacks gives the missing-sprite id
// (-1) and a warning from `who`.
int SheetSpriteId(const Engine::SpriteCollection& sheet, const std::string& spriteName, const std::string& who);
// A sprite of the interface table on a new object (sliced to `pixels` when given); a name the
// table lacks draws the missing-sprite placeholder and writes a warning.
Engine::SpriteRenderer* MakeSprite(const std::string& name, Engine::Transform* parent, const char* spriteName,
                                   Engine::Vector3 pos, Engine::Color color = Engine::Color{},
                                   Engine::Vector2 pixels = {0, 0});
// A centred text mesh on a new object, word-wrapped at `wrapPixels` when given.
Engine::TextMesh* MakeText(const std::string& name, Engine::Transform* parent, const std::string& text,
                           Engine::Vector3 pos, float scale, float wrapPixels = 0);
// Gives a text its shadow copy, the standard text of the screens; the text is set by code (no key).
::ShadowTextMesh* AddShadow(Engine::TextMesh* text);
// The same, showing the text of a localization key: it follows every later language switch.
Engine::TextMesh* MakeKeyText(const std::string& name, Engine::Transform* parent, const std::string& key,
                              Engine::Vector3 pos, float scale, float wrapPixels = 0);

}  // namespace DH::Content
