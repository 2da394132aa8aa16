#version 150

// One direction of a separable binomial blur over 13 texels (variance 3 pixels^2).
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
    vec3 sum = texture(uTex0, vTexCoord).rgb * 924.0;
    // taps ±1 (792) and ±2 (495)
    sum += (texture(uTex0, vTexCoord - texel * 1.3846154).rgb + texture(uTex0, vTexCoord + texel * 1.3846154).rgb) * 1287.0;
    // taps ±3 (220) and ±4 (66)
    sum += (texture(uTex0, vTexCoord - texel * 3.2307692).rgb + texture(uTex0, vTexCoord + texel * 3.2307692).rgb) * 286.0;
    // taps ±5 (12) and ±6 (1)
    sum += (texture(uTex0, vTexCoord - texel * 5.0769231).rgb + texture(uTex0, vTexCoord + texel * 5.0769231).rgb) * 13.0;
    oColor = vec4(sum / 4096.0, 1.0);
}
