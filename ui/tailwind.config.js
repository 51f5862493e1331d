/** @type {import('tailwindcss').Config} */
const token = (name) => `var(--${name})`;

export default {
  content: ["./index.html", "./kit.html", "./{app,runtime-client,chat,agent-ops,agent-config,wallet-account,settings,kit}/**/*.{ts,tsx}"],
  darkMode: ["class"],
  theme: {
    extend: {
      // Colour names are the design tokens' names (kit/index.css), so utilities follow the theme.
      colors: {
        bg: token("bg"),
        surface: token("surface"),
        "surface-2": token("surface-2"),
        raised: token("raised"),
        line: token("line"),
        "line-strong": token("line-strong"),
        input: token("line-strong"),
        text: token("text"),
        "text-2": token("text-2"),
        muted: token("muted"),
        "muted-foreground": token("muted"),
        accent: token("accent"),
        "accent-hover": token("accent-hover"),
        "accent-weak": token("accent-weak"),
        "on-accent": token("on-accent"),
        ok: token("ok"),
        "ok-weak": token("ok-weak"),
        warn: token("warn"),
        "warn-weak": token("warn-weak"),
        danger: token("danger"),
        "danger-weak": token("danger-weak"),
        "danger-fill": token("danger-fill"),
        ring: token("ring"),
      },
      borderRadius: { sm: "8px", md: "10px", lg: "14px", xl: "16px" },
      fontFamily: { sans: token("sans"), display: token("display"), mono: token("mono") },
      boxShadow: { card: token("shadow"), soft: token("shadow-soft"), glow: token("glow") },
    },
  },
  plugins: [],
};
