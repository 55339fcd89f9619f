/*
 * Holds the fixed set of shaders and the lookups of a material's named properties. Unset
 * properties read as zero or null and are not added to the maps.
 */
#include "platform/material.h"

namespace Engine {

const Shader* Shader::Find(const std::string& name) {
  // One static object per shader, so the returned pointers stay valid and can be shared by
  // materials without ownership.
  static const Shader kDefault("Sprites/Default");
  static const Shader kCircleBar("Custom/CircleBar");
  static const Shader kMinimap("Custom/Minimap");
  if (name == kDefault.name()) return &kDefault;
  if (name == kCircleBar.name()) return &kCircleBar;
  if (name == kMinimap.name()) return &kMinimap;
  return nullptr;
}

// Find gives null for an unknown name, so such a material falls back to the default shader.
Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Find("Sprites/Default")) {}

float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4{} : it->second;
}

const std::shared_ptr<Material>& Material::Default() {
  static const std::shared_ptr<Material> m = std::make_shared<Material>();
  return m;
}

}  // namespace Engine
