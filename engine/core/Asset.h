// Shared assets (materials, meshes, clips, sprites, prefabs): owned by shared pointers from
// the resource cache or a scene's asset section; scripts hold them by std::shared_ptr.
#pragma once

#include <string>

namespace eng {

struct TypeInfo;

class Asset {
  public:
    virtual ~Asset() = default;
    /// The name the asset was declared or loaded under (a resource path or a scene-local key).
    std::string name;
    /// Its registered type; set by whoever created it from a file.
    const TypeInfo* type = nullptr;

    /// Does now what the asset would do on first use (painting a texture, synthesising a
    /// sound), so that a loading thread pays instead of the frame that first needs it. Safe
    /// from any thread.
    virtual void warm() const {}
    /// Called by the file layer once `name` is set (a resource path or a scene-local key), for
    /// an asset that takes a default from its name.
    virtual void named() {}
};

}  // namespace eng
