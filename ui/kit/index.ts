// Small helpers every subsystem shares. No components here: the mock runtime, which also runs outside the
// page, imports this module.
export { bareButton } from "./bareButton";
export { errorText, type ErrorTextForm } from "./errorText";
export { createListenerSet, type Listener, type ListenerSet, type RepeatedListener } from "./listenerSet";
