export default {
  "account.onboarding.agent.unlimited": "Tanpa had",
};
