/// <reference types="vite/client" />

// Fixed at build time through Vite's `define`; never read from the environment at run time.
declare const __TAVRELIN_DEPLOYMENT__: string;
declare const __TAVRELIN_ENDPOINT_OVERRIDES__: Record<string, string>;
