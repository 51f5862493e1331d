/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./{shell,runtime-client,chat,agent-ops,agent-config,wallet-account,settings,kit}/**/*.{ts,tsx}"],
  darkMode: ["class"],
  theme: { extend: {} },
  plugins: [],
};
