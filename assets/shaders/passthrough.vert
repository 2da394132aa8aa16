#version 150

// Vertex stage of every gel render pass: a unit square stretched over the destination
// rectangle (points), with texture coordinates mapped by offset and scale.
uniform mat4 uModelViewProjection;
uniform vec2 uPositionOffset;
uniform vec2 uPositionScale;
uniform vec2 uTexCoordOffset;
uniform vec2 uTexCoordScale;

in vec4 aPosition;

out vec2 vTexCoord;

void main()
{
    vec2 corner = aPosition.xy;
    gl_Position = uModelViewProjection * vec4(uPositionOffset + uPositionScale * corner, 0.0, 1.0);
    vTexCoord = uTexCoordOffset + uTexCoordScale * corner;
}
