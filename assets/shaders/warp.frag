#version 150

// Displaces the source image by the warp map: each pixel samples the source at its own
// coordinate plus the decoded displacement times uWarpScale (a fraction of the image).
uniform sampler2D uTex0;
uniform sampler2D uTexWarp;
uniform vec2 uWarpScale;

in vec2 vTexCoord;

out vec4 oColor;

void main()
{
    vec2 d = texture(uTexWarp, vTexCoord).rg * 2.0 - 1.0;
    oColor = vec4(texture(uTex0, vTexCoord + d * uWarpScale).rgb, 1.0);
}
