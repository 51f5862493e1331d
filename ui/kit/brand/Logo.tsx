// The product mark and name as inline vector art, coloured by the theme's text colour.

/** The mark's outline and its letter, in the 172 by 52 picture that also holds the name. */
export const markOutlinePath = "M26 4 46 15.5v21L26 48 6 36.5v-21z";
export const markLetterPath = "M16 18h20v5h-7.5v15h-5V23H16z";
/** Where and how the name is set beside the mark. */
export const nameText = { x: 56, y: 34.5, fontSize: 25, fontWeight: 600, letterSpacing: -0.3 } as const;

export function TavrelinLogo({ height = 24 }: { height?: number }) {
  const width = (height * 172) / 52;
  return (
    <svg width={width} height={height} viewBox="0 0 172 52" role="img" aria-label="Tavrelin">
      <path d={markOutlinePath} fill="var(--accent)" />
      <path d={markLetterPath} fill="var(--on-accent)" />
      <text {...nameText} fill="currentColor" fontFamily="var(--display)">
        Tavrelin
      </text>
    </svg>
  );
}
