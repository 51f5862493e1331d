// The UI's lint: the rules of hooks, and the layer rule as import restrictions. Layers from the bottom:
// locales/ and kit/ → runtime-client/ → the features → app/. A folder imports only from its own layer and
// the ones below it; each folder's README says what it may import.
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

// The features from the top down: each may import the ones after it, never one before it.
const features = ["chat", "agent-ops", "wallet-account", "agent-config", "settings"];

// An import of the top-level folder `name` from anywhere inside ui/ (relative paths only: the UI has no
// path aliases).
const into = (name, rest = "(/|$)") => `^(\\.\\./)+${name}${rest}`;
const layer = (names, why) => names.map((name) => ({ regex: into(name), message: `${name}/ ${why}` }));

const aboveFeatures = layer(["app"], "is the top layer: nothing below it imports it.");
const allFeatures = layer(features, "is a feature, above this layer.");
// The kit may use the host's bridge (runtime-client/host.ts, which imports nothing itself) and the
// runtime's types; everything else of runtime-client sits above it.
const runtimeAboveKit = [
  { regex: into("runtime-client", "/(?!host$)"), allowTypeImports: true,
    message: "runtime-client/ is above the kit: only its host.ts and its types are open to the kit." },
];

// A feature reaches another only through that one's index.ts, so each can rearrange its files freely.
const deepInto = (feature) =>
  features
    .filter((other) => other !== feature)
    .map((other) => ({
      regex: into(other, "/(?!index$).+"),
      message: `${other}/ is another feature: import it through its index.ts, not a file inside it.`,
    }));
const featureRules = (feature, above) => [
  ...layer(above, `is above ${feature}/ among the features.`),
  ...aboveFeatures,
];
// Tests, their helpers and development pages may reach into another feature's files.
const testFiles = (feature) => [`${feature}/**/*.test.{ts,tsx}`, `${feature}/**/testing/**`, `${feature}/testing.ts`];

const restrict = (patterns) => ({ "@typescript-eslint/no-restricted-imports": ["error", { patterns }] });

export default tseslint.config(
  { ignores: ["dist/**", "node_modules/**", "test-results/**", "playwright-report/**"] },
  {
    files: ["**/*.{ts,tsx}"],
    // Playwright's fixtures call their `use` argument: not React.
    ignores: ["e2e/**"],
    languageOptions: { parser: tseslint.parser, parserOptions: { ecmaFeatures: { jsx: true } } },
    plugins: { "@typescript-eslint": tseslint.plugin, "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
    },
  },
  { files: ["e2e/**/*.ts"], languageOptions: { parser: tseslint.parser }, plugins: { "@typescript-eslint": tseslint.plugin } },
  { files: ["kit/**/*.{ts,tsx}"], rules: restrict([...runtimeAboveKit, ...allFeatures, ...aboveFeatures]) },
  // The kit's tests may drive the host through the runtime client's fake bridge.
  {
    files: ["kit/**/*.test.{ts,tsx}"],
    rules: restrict([
      { ...runtimeAboveKit[0], regex: into("runtime-client", "/(?!host$|testing/)") },
      ...allFeatures, ...aboveFeatures,
    ]),
  },
  { files: ["locales/**/*.{ts,tsx}"], rules: restrict([...runtimeAboveKit, ...allFeatures, ...aboveFeatures]) },
  { files: ["runtime-client/**/*.{ts,tsx}"], rules: restrict([...allFeatures, ...aboveFeatures]) },
  // The bridge's accessors are the kit's way to the host, so they must not lean on the kit in turn.
  {
    files: ["runtime-client/host.ts"],
    rules: restrict([{ regex: "^\\.", message: "host.ts is the leaf the kit reaches the host through: it imports nothing." }]),
  },
  ...features.map((feature, i) => ({
    files: [`${feature}/**/*.{ts,tsx}`],
    rules: restrict([...featureRules(feature, features.slice(0, i)), ...deepInto(feature)]),
  })),
  ...features.map((feature, i) => ({
    files: testFiles(feature),
    rules: restrict(featureRules(feature, features.slice(0, i))),
  })),
  // Development pages are entries, like app/main.tsx: they sit on top whatever folder holds them.
  { files: ["*/dev/**/*.{ts,tsx}"], rules: { "@typescript-eslint/no-restricted-imports": "off" } },
);
