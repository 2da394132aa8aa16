#version 150

// One direction of a separable binomial blur, 5 taps (variance 1 pixels^2).
// Binomial kernels compose exactly: passes of variance a and b make one of a + b.
uniform sampler2D uTex0;
uniform vec2 uBlurResolution;
uniform vec2 uBlurDirection;

in vec2 vTexCoord;

out vec4 oColor;

void main()
{
    vec2 texel = uBlurDirection / uBlurResolution;
    vec3 sum = texture(uTex0, vTexCoord).rgb * 6.0;
    sum += (texture(uTex0, vTexCoord - texel * 1.0).rgb + texture(uTex0, vTexCoord + texel * 1.0).rgb) * 4.0;
    sum += (texture(uTex0, vTexCoord - texel * 2.0).rgb + texture(uTex0, vTexCoord + texel * 2.0).rgb) * 1.0;
    oColor = vec4(sum / 16.0, 1.0);
}
