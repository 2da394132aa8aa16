#version 150

// One direction of a separable binomial blur over 5 texels (variance 1 pixels^2).
// Binomial kernels compose exactly: passes of variance a and b make one of variance a + b.
// Each pair of neighbouring taps is read with one linear fetch between them, placed so the
// filter's two weights equal the pair's binomial weights.
uniform sampler2D uTex0;
uniform vec2 uBlurResolution;
uniform vec2 uBlurDirection;

in vec2 vTexCoord;

out vec4 oColor;

void main()
{
    vec2 texel = uBlurDirection / uBlurResolution;
    vec3 sum = texture(uTex0, vTexCoord).rgb * 6.0;
    // taps ±1 (4) and ±2 (1)
    sum += (texture(uTex0, vTexCoord - texel * 1.2).rgb + texture(uTex0, vTexCoord + texel * 1.2).rgb) * 5.0;
    oColor = vec4(sum / 16.0, 1.0);
}
