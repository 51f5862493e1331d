/** Clears the kit's element-level button look, for buttons a view draws itself. */
export const bareButton = "rounded-none border-0 bg-transparent p-0 font-normal shadow-none hover:shadow-none";
