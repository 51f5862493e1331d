export default {
  "account.onboarding.agent.unlimited": "Unlimited",
};
