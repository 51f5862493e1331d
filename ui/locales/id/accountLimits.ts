export default {
  "account.onboarding.agent.unlimited": "Tanpa batas",
};
