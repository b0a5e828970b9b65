// Magnifies a disc, most at its centre and not at all at its rim. The radius is a share of the screen's width.
uniform float _LensX, _LensY, _Power, _Radius, _Aspect;

void main()
{
    vec2 center = vec2(_LensX, _LensY);
    vec2 offset = uv - center;
    float reach = length(offset / vec2(1.0, _Aspect)) / _Radius;
    float zoom = 1.0 - _Power * (1.0 - smoothstep(0.0, 1.0, reach));
    color = texture(frame, center + offset * zoom);
}
