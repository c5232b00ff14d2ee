#pragma once

#include <string>
#include <vector>

#include "engine/Template.h"
#include "render/ParticleSystem.h"
#include "themes/ThemeCatalog.h"

// Turns theme entries into templates. Meshes and materials come from shared caches,
// so every instance of every theme batches with its kind.
namespace ThemeTemplates {

// The brick visual: the pack component, its Shape, the cube and the 29 border pieces.
engine::Template ShapePackTemplate(const ThemeEntry& entry);
// An object of placed procedural meshes (caps and props); empty without parts.
engine::Template MeshGroupTemplate(const std::string& name, const std::vector<ThemeMeshPart>& parts);
// An object with one particle emitter.
engine::Template ParticleTemplate(const std::string& name, const render::ParticleBurstDef& burst);

}  // namespace ThemeTemplates
