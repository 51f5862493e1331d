// The product mark and name as inline vector art, coloured by the theme's text colour.

export function TavrelinLogo({ height = 24 }: { height?: number }) {
  const width = (height * 172) / 52;
  return (
    <svg width={width} height={height} viewBox="0 0 172 52" role="img" aria-label="Tavrelin">
      <path d="M26 4 46 15.5v21L26 48 6 36.5v-21z" fill="var(--accent)" />
      <path d="M16 18h20v5h-7.5v15h-5V23H16z" fill="var(--on-accent)" />
      <text x="56" y="34.5" fontSize="25" fontWeight="600" letterSpacing="-0.3" fill="currentColor" fontFamily="var(--display)">
        Tavrelin
      </text>
    </svg>
  );
}
