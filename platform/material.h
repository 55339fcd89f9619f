#pragma once
// Materials: how a renderer draws its picture. A material names a shader and carries float
// properties, a tint and a main texture offset. The software renderer knows these shaders:
//   "Sprites/Default"  the picture as it is (tint and texture offset apply)
//   "Custom/CircleBar" only the arc that starts at "_AngleBegin" degrees (0 = straight up,
//                      clockwise) and spans "_AngleLength" degrees
//   "Custom/Minimap"   (mesh renderers) the window "_regionOfVisibleMap" (left, bottom, width,
//                      height in 0 to 1) of "_MainTex": what the picture covers in "_color"
//                      over a dark backing,
//                      its outline brighter ("_TexelWidth", "_TexelHeight": one texel), with
//                      "_numberOfLines" faint scan lines over its height
// Renderers share one default material until they are given their own.
#include <map>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/targets.h"

namespace Engine {

class Texture;

class Shader {
 public:
  // A built-in shader by name; nullptr for one this engine does not have.
  static const Shader* Find(const std::string& name);
  const std::string& name() const { return name_; }

 private:
  explicit Shader(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

class Material : public ITextureOffsetTarget {
 public:
  explicit Material(const Shader* shader = nullptr);
  const Shader* shader() const { return shader_; }
  bool HasShader(const char* name) const { return shader_ && shader_->name() == name; }

  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  // 0 for a property never set.
  float GetFloat(const std::string& name) const;
  bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }

  // Texture and vector parameters ("_MainTex", "_regionOfVisibleMap"); none / zero when unset.
  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture) { textures_[name] = std::move(texture); }
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  void SetVector(const std::string& name, Vector4 value) { vectors_[name] = value; }
  Vector4 GetVector(const std::string& name) const;
  bool HasVector(const std::string& name) const { return vectors_.count(name) != 0; }

  Color color;
  Vector2 mainTextureOffset{0, 0};
  Vector2 GetTextureOffset() const override { return mainTextureOffset; }
  void SetTextureOffset(Vector2 offset) override { mainTextureOffset = offset; }

  // The material every renderer starts with ("Sprites/Default"); changing it changes them all.
  static const std::shared_ptr<Material>& Default();

 private:
  const Shader* shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, Vector4> vectors_;
};
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Engine
