/*
 * Holds the GLSL sources of three programs: instanced meshes, the background blend and the overlay
 * quads. The attribute locations are a contract with the code that sets up the vertex arrays; for
 * meshes, 0 to 2 are per vertex and 3 to 7 per instance, as GLResources records them. Uniforms are
 * found by name, so renaming one here without its Set call leaves it silently unset.
 */
#pragma once

namespace render::gl {

// For a scale of (2, 1, 1) the cofactor matrix is diag(1, 2, 2), twice the inverse transpose
// diag(0.5, 1, 1). A mirroring matrix has a negative determinant, which would turn normals inward;
// the handedness factor turns them back. The normal leaves here without unit length, and the
// fragment stage normalises it.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;   // instance: locations 3 to 6
layout(location = 7) in vec4 aColor;   // instance
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat3 m = mat3(aModel);
    // Cofactor matrix: the inverse transpose up to a positive scale, so scaled
    // outline bars keep correct normals without an inverse per vertex.
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = sign(dot(m[0], cross(m[1], m[2])));
    vNormal = cofactor * aNormal * handedness;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// The hemisphere factor is 1.0 for a normal pointing up, 0.88 for a level one and 0.76 for one
// pointing down. The light direction must have unit length, which DrawWorld ensures. Lighting
// scales only rgb, so alpha stays that of the instance and texture.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform int uLit;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
    if (uTextured == 1) base *= texture(uTexture, vUv);
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        // A little more light from the sky than from the ground keeps unlit faces apart.
        float hemisphere = 0.88 + 0.12 * n.y;
        base.rgb *= uAmbient * hemisphere + uLightColor * diffuse;
    }
    fragColor = base;
}
)";

// Vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), a strip that fills the screen.
// Its winding is counter-clockwise, so it survives the back-face culling DrawWorld leaves enabled.
// The smooth blend needs linear filtering on the texture.
inline constexpr const char* kBackgroundVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    // Texel centres of the two-pixel texture sit at v = 0.25 and 0.75; sampling
    // between them gives the whole blend from bottom to top.
    vUv = vec2(0.5, mix(0.25, 0.75, corner.y));
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

inline constexpr const char* kBackgroundFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uTexture, vUv).rgb, 1.0); }
)";

// Pixels map to clip space: x = 600 on a screen 800 wide gives 600 / 800 * 2 - 1 = 0.5. The
// parameters are flat, so they reach the fragment stage without interpolation.
inline constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // pixels, origin bottom left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;     // 0..1 across the quad
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aSize;      // quad size in pixels
layout(location = 5) in vec4 aParams;    // shape, corner radius, fill method, fill amount
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec2 vSize;
flat out vec4 vParams;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vSize = aSize;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fills 1 and 2 cut along x and y, and 3 sweeps an angle: an amount of 0.25 keeps the first
// quarter turn. Shapes use a signed distance in pixels, negative inside, and alpha fades over one
// pixel around the edge. For a 100 by 40 quad with radius 10, the corner has q = (10, 10) and a
// distance of 14.1 - 10 = 4.1, so it vanishes. Shape 2 takes the largest radius, here 20, which
// rounds the short ends fully.
inline constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec2 vSize;
flat in vec4 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;
const float PI = 3.14159265;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    int fill = int(vParams.z + 0.5);
    float amount = vParams.w;
    if (fill == 1 && vLocal.x > amount) discard;
    if (fill == 2 && vLocal.y > amount) discard;
    if (fill == 3) {
        vec2 d = vLocal - 0.5;
        float a = atan(d.x, d.y);  // 0 at the top, growing clockwise
        if (a < 0.0) a += 2.0 * PI;
        if (a > amount * 2.0 * PI) discard;
    }
    int shape = int(vParams.x + 0.5);
    if (shape != 0) {
        vec2 halfSize = vSize * 0.5;
        float limit = min(halfSize.x, halfSize.y);
        float r = shape == 2 ? limit : min(vParams.y, limit);
        vec2 q = abs((vLocal - 0.5) * vSize) - (halfSize - vec2(r));
        float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - distance, 0.0, 1.0);
    }
    fragColor = c;
}
)";

}  // namespace render::gl
