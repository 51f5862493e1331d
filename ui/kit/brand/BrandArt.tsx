// The splash's and the onboarding's pictures as inline vector art. As image files each one was a
// document of its own, parsed, styled and laid out (with font lookups of its own for the name) in one
// long task when it arrived, while the page was starting.

import { useId } from "react";
import { markLetterPath, markOutlinePath, nameText } from "./Logo";

/** A prefix for the picture's gradient ids, unique in the page and usable inside url(#...). */
function useGradientIds(): string {
  return useId().replace(/[^a-zA-Z0-9_-]/g, "");
}

/** The dark sky with its glow and three wave lines; it covers its box as a background would. */
export function BrandBackdrop({ className }: { className: string }) {
  const ids = useGradientIds();
  return (
    <svg aria-hidden="true" className={className} width="1600" height="1000" viewBox="0 0 1600 1000" preserveAspectRatio="xMidYMid slice">
      <defs>
        <linearGradient id={`${ids}-sky`} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#0b2a33" />
          <stop offset="0.55" stopColor="#0e1b2c" />
          <stop offset="1" stopColor="#120d22" />
        </linearGradient>
        <radialGradient id={`${ids}-glow`} cx="0.72" cy="0.18" r="0.65">
          <stop offset="0" stopColor="#22bec8" stopOpacity="0.45" />
          <stop offset="1" stopColor="#22bec8" stopOpacity="0" />
        </radialGradient>
      </defs>
      <rect width="1600" height="1000" fill={`url(#${ids}-sky)`} />
      <rect width="1600" height="1000" fill={`url(#${ids}-glow)`} />
      <g fill="none" stroke="#4bd3db" strokeOpacity="0.18" strokeWidth="2">
        <path d="M0 760 C 260 700, 420 820, 700 720 S 1180 600, 1600 660" />
        <path d="M0 820 C 300 770, 520 880, 820 790 S 1260 690, 1600 740" />
        <path d="M0 880 C 340 850, 600 930, 900 860 S 1320 780, 1600 820" />
      </g>
    </svg>
  );
}

/** The product mark (Logo.tsx's) and name in white, for dark backgrounds. */
export function BrandMark({ className }: { className: string }) {
  const ids = useGradientIds();
  return (
    <svg role="img" aria-label="Tavrelin" className={className} width="172" height="52" viewBox="0 0 172 52">
      <defs>
        <linearGradient id={`${ids}-mark`} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#4bd3db" />
          <stop offset="1" stopColor="#1a8f97" />
        </linearGradient>
      </defs>
      <path d={markOutlinePath} fill={`url(#${ids}-mark)`} />
      <path d={markLetterPath} fill="#fff" />
      <text {...nameText} fontFamily="Inter, 'Segoe UI', Roboto, Helvetica, Arial, sans-serif" fill="#fff">
        Tavrelin
      </text>
    </svg>
  );
}
