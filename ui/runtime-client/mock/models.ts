// Model providers, credentials and the model configuration. Keys are never kept: only whether one was given.

import { billingProxyUrl, currentDeployment } from "../endpoints";
import { isPresent, type HandlerTable, type MockContext } from "./context";
import type { AuthAccount } from "../types";

// The maker's own model provider; the settings panel owns the same id for its maker-provider rule.
export const mockMakerProviderId = "halvorn";
/** The model the maker's account service gives a new credential; the settings' maker rule names the same. */
export const mockMakerDefaultModel = "deepseek-v4-flash";

/**
 * Signing in to the maker's account leaves a signed-in credential of the maker's model provider with its
 * default model, as the account service does, so a new agent can be given a model at once. It is the
 * active one when no other is.
 */
export function addMakerCredential(state: MockModelsState): void {
  const credId = `${mockMakerProviderId}:api_key`;
  const old = state.credentials.find((c) => c.credId === credId);
  const rest = state.credentials.filter((c) => c.credId !== credId);
  rest.push({
    credId,
    providerId: mockMakerProviderId,
    label: "Tavrelin API",
    kind: "api_key",
    signedIn: true,
    hasApiKey: true,
    model: old?.model ?? mockMakerDefaultModel,
    active: old?.active ?? !rest.some((c) => c.active),
    baseURL: `${billingProxyUrl}/v1`,
  });
  state.credentials = rest;
}

export type MockLlmConfig = {
  vendor: string;
  authMode: string;
  model?: string;
  baseURL?: string;
  hasApiKey: boolean;
  signedIn: boolean;
};

export type MockCredential = AuthAccount & {
  kind: string;
  signedIn: boolean;
  hasApiKey: boolean;
  baseURL?: string;
  wire?: string;
};

/** A browser or device sign-in begun with `auth.begin` and not yet ended; `polls` counts `auth.poll` calls. */
export type MockSignIn = { providerId: string; kind: "oauth" | "device_code"; polls: number };

export type MockModelsState = { llm: MockLlmConfig; credentials: MockCredential[]; signIn?: MockSignIn };

export function createModelsState(): MockModelsState {
  return {
    llm: { vendor: "none", authMode: "api-key", hasApiKey: false, signedIn: false },
    credentials: [
      {
        credId: "openai:oauth",
        providerId: "openai",
        label: "OpenAI",
        kind: "oauth",
        signedIn: true,
        hasApiKey: false,
        model: "gpt-5-mini",
        active: true,
      },
    ],
  };
}

const providers = [
  { providerId: mockMakerProviderId, kind: "api_key", label: "Tavrelin API", baseURL: `${billingProxyUrl}/v1` },
  { providerId: "openai", kind: "oauth", label: "OpenAI (ChatGPT sign-in)" },
  { providerId: "github-copilot", kind: "device_code", label: "GitHub Copilot" },
  { providerId: "openrouter", kind: "api_key", label: "OpenRouter", baseURL: "https://openrouter.example/api/v1" },
];

/** A sign-in that succeeded becomes a signed-in credential of that provider (replacing an older one). */
function completeSignIn(state: MockModelsState, signIn: MockSignIn): void {
  const credId = `${signIn.providerId}:${signIn.kind}`;
  const rest = state.credentials.filter((c) => c.credId !== credId);
  const label = providers.find((p) => p.providerId === signIn.providerId)?.label ?? signIn.providerId;
  rest.push({
    credId,
    providerId: signIn.providerId,
    label,
    kind: signIn.kind,
    signedIn: true,
    hasApiKey: false,
    model: signIn.kind === "device_code" ? "gpt-5" : "gpt-5-mini",
    active: rest.length === 0,
  });
  state.credentials = rest;
  delete state.signIn;
}

/** The browser flow succeeds at its first poll; the device flow waits one poll for the user's approval. */
function poll(state: MockModelsState) {
  const signIn = state.signIn;
  if (!signIn) return { phase: "success" };
  signIn.polls += 1;
  if (signIn.kind === "device_code" && signIn.polls < 2) return { phase: "pending" };
  completeSignIn(state, signIn);
  return { phase: "success" };
}

const models = [
  { id: mockMakerDefaultModel },
  { id: "gpt-5", vendor: "openai" },
  { id: "gpt-5-mini", vendor: "openai" },
  { id: "gpt-5-nano", vendor: "openai" },
  { id: "claude-sonnet-4-5", vendor: "anthropic" },
  { id: "claude-haiku-4-5", vendor: "anthropic" },
  { id: "claude-opus-4-1", vendor: "anthropic" },
  { id: "gemini-2.5-pro", vendor: "google" },
  { id: "gemini-2.5-flash", vendor: "google" },
  { id: "grok-4", vendor: "xai" },
  { id: "llama-4-maverick", vendor: "meta" },
  { id: "mistral-large-2", vendor: "mistral" },
  { id: "qwen3-235b", vendor: "qwen" },
];

export function modelHandlers(ctx: MockContext): HandlerTable {
  const state = () => ctx.state.models;
  const configAnswer = () => ({ llm: { ...state().llm }, deployment: currentDeployment() });
  const list = () => state().credentials.map((c) => ({ ...c }));
  return {
    "config.get": configAnswer,
    "config.setLlm": (params) => {
      const old = state().llm;
      const llm: MockLlmConfig = {
        vendor: String(params.vendor),
        authMode: isPresent(params.authMode) ? String(params.authMode) : "api-key",
        hasApiKey: (typeof params.apiKey === "string" && params.apiKey !== "") || old.hasApiKey,
        signedIn: old.signedIn,
      };
      if (isPresent(params.model)) llm.model = String(params.model);
      if (isPresent(params.baseURL)) llm.baseURL = String(params.baseURL);
      state().llm = llm;
      return configAnswer();
    },
    "auth.beginSubscription": () => {
      state().llm = { vendor: "openai", authMode: "subscription", model: "gpt-5", hasApiKey: false, signedIn: true };
      return { authorizeUrl: "https://auth.openai.example/oauth/authorize?client_id=tavrelin-mock" };
    },
    "auth.status": () => ({ phase: "success" }),
    "auth.poll": () => poll(state()),
    "auth.submitCode": () => {
      const signIn = state().signIn;
      if (signIn?.kind === "oauth") completeSignIn(state(), signIn);
      return { phase: "success" };
    },
    "auth.providers": () => providers.map((p) => ({ ...p })),
    "auth.begin": (params) => {
      const deviceCode = params.deviceCode === true;
      state().signIn = { providerId: String(params.providerId), kind: deviceCode ? "device_code" : "oauth", polls: 0 };
      return deviceCode
        ? {
            kind: "device_code",
            verificationUrl: "https://github.example/login/device",
            userCode: "MOCK-4821",
            expiresInSec: 900,
          }
        : {
            kind: "oauth",
            authorizeUrl: `https://auth.${encodeURIComponent(String(params.providerId))}.example/oauth/authorize?client_id=tavrelin-mock`,
          };
    },
    "auth.submitApiKey": (params) => {
      const providerId = String(params.providerId);
      const credId = `${providerId}:api_key`;
      const rest = state().credentials.filter((c) => c.credId !== credId);
      const credential: MockCredential = {
        credId,
        providerId,
        label: providerId,
        kind: "api_key",
        signedIn: false,
        hasApiKey: typeof params.key === "string" && params.key !== "",
        active: rest.length === 0,
      };
      if (isPresent(params.baseURL)) credential.baseURL = String(params.baseURL);
      if (isPresent(params.wire)) credential.wire = String(params.wire);
      state().credentials = [...rest, credential];
      return list();
    },
    "auth.list": list,
    "auth.select": (params) => {
      const chosen = state().credentials.find((c) => c.credId === params.credId);
      if (chosen) {
        for (const c of state().credentials) c.active = c === chosen;
        if (isPresent(params.model)) chosen.model = String(params.model);
      }
      return list();
    },
    "auth.remove": (params) => {
      state().credentials = state().credentials.filter((c) => c.credId !== params.credId);
      return list();
    },
    "auth.cancel": () => {
      delete state().signIn;
      return { ok: true };
    },
    "auth.models": () => ({ ok: true, models }),
    "config.testLlm": () => ({ ok: true, providerId: "openai", model: "gpt-5-mini", latencyMs: 420, reply: "pong" }),
  };
}
