#version 150

// One direction of a separable binomial blur over 9 texels (variance 2 pixels^2).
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
    vec3 sum = texture(uTex0, vTexCoord).rgb * 70.0;
    // taps ±1 (56) and ±2 (28)
    sum += (texture(uTex0, vTexCoord - texel * 1.3333333).rgb + texture(uTex0, vTexCoord + texel * 1.3333333).rgb) * 84.0;
    // taps ±3 (8) and ±4 (1)
    sum += (texture(uTex0, vTexCoord - texel * 3.1111111).rgb + texture(uTex0, vTexCoord + texel * 3.1111111).rgb) * 9.0;
    oColor = vec4(sum / 256.0, 1.0);
}
