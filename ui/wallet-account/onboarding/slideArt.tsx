// The three slide pictures, drawn here so the first run needs no image files: an agent at its desk, a
// rising market with an order filled, and a notebook that learns from each result. They sit on the slide
// column's dark panel in either theme.

const accent = "#4bd3db";
const deep = "#1a8f97";
const line = "rgba(255,255,255,0.22)";
const soft = "rgba(255,255,255,0.08)";

export function AgentArt() {
  return (
    <svg width="156" height="163" viewBox="0 0 156 163" aria-hidden="true">
      <defs>
        <linearGradient id="onb-agent-body" x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor={accent} />
          <stop offset="1" stopColor={deep} />
        </linearGradient>
      </defs>
      <circle cx="78" cy="86" r="66" fill={soft} />
      <rect x="18" y="12" width="74" height="30" rx="10" fill="rgba(255,255,255,0.12)" stroke={line} />
      <path d="M34 42 l6 9 l6 -9" fill="rgba(255,255,255,0.12)" />
      <rect x="28" y="22" width="36" height="4" rx="2" fill="#fff" fillOpacity="0.75" />
      <rect x="28" y="30" width="52" height="4" rx="2" fill="#fff" fillOpacity="0.4" />
      <line x1="98" y1="58" x2="98" y2="46" stroke={accent} strokeWidth="3" strokeLinecap="round" />
      <circle cx="98" cy="43" r="4.5" fill={accent} />
      <rect x="56" y="58" width="84" height="62" rx="18" fill="url(#onb-agent-body)" />
      <rect x="66" y="70" width="64" height="32" rx="11" fill="#0b1d26" />
      <circle cx="84" cy="86" r="6" fill={accent} />
      <circle cx="112" cy="86" r="6" fill={accent} />
      <rect x="90" y="108" width="16" height="4" rx="2" fill="#0b1d26" fillOpacity="0.6" />
      <rect x="28" y="128" width="100" height="10" rx="5" fill="rgba(255,255,255,0.14)" />
      <rect x="68" y="120" width="60" height="8" rx="3" fill={deep} />
      <circle cx="36" cy="100" r="3" fill="#fff" fillOpacity="0.5" />
      <circle cx="142" cy="40" r="2.5" fill="#fff" fillOpacity="0.45" />
    </svg>
  );
}

export function TradingArt() {
  const candles = [
    { x: 30, top: 92, bottom: 118, open: 112, close: 98, up: true },
    { x: 50, top: 84, bottom: 110, open: 100, close: 104, up: false },
    { x: 70, top: 74, bottom: 104, open: 100, close: 82, up: true },
    { x: 90, top: 66, bottom: 92, open: 84, close: 88, up: false },
    { x: 110, top: 46, bottom: 86, open: 82, close: 54, up: true },
  ];
  return (
    <svg width="159" height="159" viewBox="0 0 159 159" aria-hidden="true">
      <rect x="10" y="18" width="139" height="118" rx="14" fill={soft} stroke={line} />
      {[48, 76, 104].map((y) => (
        <line key={y} x1="20" y1={y} x2="139" y2={y} stroke={line} strokeDasharray="3 5" />
      ))}
      {candles.map((c) => (
        <g key={c.x}>
          <line x1={c.x} y1={c.top} x2={c.x} y2={c.bottom} stroke={c.up ? accent : "#f07a7a"} strokeWidth="2" />
          <rect
            x={c.x - 6}
            y={Math.min(c.open, c.close)}
            width="12"
            height={Math.abs(c.open - c.close)}
            rx="2"
            fill={c.up ? accent : "#f07a7a"}
          />
        </g>
      ))}
      <path d="M24 120 L52 104 L72 92 L96 90 L128 44" fill="none" stroke="#fff" strokeOpacity="0.8" strokeWidth="2.5" strokeLinecap="round" />
      <path d="M118 42 L130 42 L130 54" fill="none" stroke="#fff" strokeOpacity="0.8" strokeWidth="2.5" strokeLinecap="round" strokeLinejoin="round" />
      <rect x="84" y="118" width="62" height="30" rx="9" fill="#0b1d26" stroke={accent} />
      <circle cx="98" cy="133" r="7" fill={accent} />
      <path d="M94.5 133 l2.5 2.5 l4.5 -5" fill="none" stroke="#0b1d26" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round" />
      <rect x="110" y="127" width="28" height="4" rx="2" fill="#fff" fillOpacity="0.75" />
      <rect x="110" y="135" width="18" height="4" rx="2" fill="#fff" fillOpacity="0.4" />
    </svg>
  );
}

export function LearnArt() {
  return (
    <svg width="174" height="138" viewBox="0 0 174 138" aria-hidden="true">
      <ellipse cx="87" cy="72" rx="78" ry="60" fill={soft} />
      <path d="M87 40 C 70 30, 42 30, 26 36 L26 112 C 42 106, 70 106, 87 116 Z" fill="rgba(255,255,255,0.14)" stroke={line} />
      <path d="M87 40 C 104 30, 132 30, 148 36 L148 112 C 132 106, 104 106, 87 116 Z" fill="rgba(255,255,255,0.1)" stroke={line} />
      <line x1="87" y1="40" x2="87" y2="116" stroke={accent} strokeWidth="2" />
      {[54, 66, 78, 90].map((y, i) => (
        <rect key={y} x="38" y={y} width={i === 3 ? 24 : 38} height="4" rx="2" fill="#fff" fillOpacity={i === 0 ? 0.7 : 0.35} />
      ))}
      <polyline points="100,96 112,86 122,90 136,64" fill="none" stroke={accent} strokeWidth="3" strokeLinecap="round" strokeLinejoin="round" />
      {[
        [100, 96],
        [112, 86],
        [122, 90],
        [136, 64],
      ].map(([x, y]) => (
        <circle key={x} cx={x} cy={y} r="3.5" fill="#0b1d26" stroke={accent} strokeWidth="2" />
      ))}
      <path d="M140 14 l3 8 l8 3 l-8 3 l-3 8 l-3 -8 l-8 -3 l8 -3 z" fill={accent} />
      <path d="M28 12 l2 5 l5 2 l-5 2 l-2 5 l-2 -5 l-5 -2 l5 -2 z" fill="#fff" fillOpacity="0.6" />
      <circle cx="160" cy="96" r="2.5" fill="#fff" fillOpacity="0.5" />
    </svg>
  );
}
